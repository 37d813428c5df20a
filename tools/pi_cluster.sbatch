#!/bin/bash
# pi_cluster as a Slurm batch job: one MPI rank per task, each with an OpenMP team of
# --cpus-per-task threads. Copy it, set the allocation below (or on sbatch's command line), and
# submit it from the folder where the report should land:
#
#   sbatch pi_cluster.sbatch [pi_cluster's options, say --intervals 100000000000]
#
# mpirun reads the allocation from Slurm (the nodes, and the tasks on each) and starts its daemons
# through srun. The report line and the details go to pi_cluster-JOBID.txt in the job's working
# folder (the folder of submission, or sbatch's --chdir; PI_CLUSTER_REPORT names another file),
# written by rank 0 with every write checked, so that a report that could not be written fails the
# job instead of vanishing in the launcher.
# Slurm's own output file (pi_cluster-JOBID.out) gets what the launcher has to say.
# PI_CLUSTER names the program, where it is not on PATH; OMPI_MCA_mca_base_param_files may name
# Open MPI's settings for the job (cluster/openmpi-mca-params.conf: a lost host ends it in seconds).
#SBATCH --job-name=pi_cluster
#SBATCH --nodes=4
#SBATCH --ntasks-per-node=1
#SBATCH --cpus-per-task=8
#SBATCH --output=pi_cluster-%j.out
set -euo pipefail

program=${PI_CLUSTER:-pi_cluster}
report=${PI_CLUSTER_REPORT:-$PWD/pi_cluster-${SLURM_JOB_ID:-local}.txt}
export OMP_NUM_THREADS=${SLURM_CPUS_PER_TASK:-1}

# Unbound, so that each rank's team spreads over the processors of its task (Open MPI would bind a
# rank to one core otherwise), and the team's size passed on to every rank.
exec mpirun --bind-to none -x OMP_NUM_THREADS "$program" --details --output "$report" "$@"
